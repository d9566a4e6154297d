/*
 * Edits the Wake-on-LAN settings of eleven devices and looks up machine names, IP and MAC
 * addresses. The constructor builds the widgets and loads them from Settings with Loading set,
 * which keeps the handlers from writing back. Later edits go into Settings at once, a MAC as soon
 * as it is complete, and the Close button copies the controls again and works out
 * Settings.Changed. In RunLookup one function works on a pool thread with copied values, and a
 * second one takes its strings on the GUI thread and fills the fields. Settings and object names
 * count devices from 1, Rows from 0.
 */
#include "frontend/views/events/EvtHan_WOL.h"

#include "frontend/media/TGX_WakeOnLAN.h"
#include "shared/TGX_Logging.h"

#include <QCheckBox>
#include <QFutureWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Both prompts are set as placeholder text, so a field that shows one still reads as empty.
const QString kMACPrompt = QStringLiteral("__:__:__:__:__:__");
const QString kNamePrompt = QStringLiteral("COMPUTERNAME");

QLabel* WOLEditorLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int size = 0)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    // A size of 0 keeps the font inherited from the dialog.
    if (size > 0) {
        QFont f = l->font();
        f.setPixelSize(size);
        l->setFont(f);
    }
    l->adjustSize();
    l->move(x, y);
    return l;
}

QLineEdit* Edit(QWidget* parent, const QString& name, int x, int y, int w, int h)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(x, y, w, h);
    return e;
}

void MACInput(QLineEdit* e)
{
    // Six pairs of digits and five colons make 17 characters, the length edt_MACChange waits for.
    e->setMaxLength(17);
    // The pattern limits which characters can be typed, not their order; edt_MACChange passes the
    // text through FormatMACStr for that. The edit owns the validator.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[ABCDEFabcdef0123456789:]*")), e));
    e->setFont(QFont(QStringLiteral("Courier New")));
    e->setAlignment(Qt::AlignCenter);
    e->setPlaceholderText(kMACPrompt);
}

// A column heading written upwards at 45 degrees over its switch column.
class tSlantedLabel : public QLabel
{
public:
    tSlantedLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
    {
        const QFontMetrics fm(font());
        // 0.7072 is about the cosine of 45 degrees, so this is the slanted text's extent plus a
        // line height at both ends. A text 100 wide in a font 16 high gives 70 + 32 = 102, used
        // for both sides.
        const int side = int(fm.horizontalAdvance(text) * 0.7072) + 2 * fm.height();
        resize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        // The origin goes near the lower left corner, half a line height inside it; after the turn
        // by -45 degrees the baseline runs from there to the upper right.
        p.translate(fontMetrics().height() / 2, height() - fontMetrics().height() / 2);
        p.rotate(-45);
        p.drawText(0, 0, text());
    }
};

QLabel* SlantedLabel(QWidget* parent, const char* name, const QString& text, int x, int y)
{
    auto* l = new tSlantedLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->move(x, y);
    return l;
}

} // namespace

void TForm_EvtHan_WOL::paintEvent(QPaintEvent* Event)
{
    QDialog::paintEvent(Event);
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::Mid), 1));
    p.drawLine(112, 80, 856, 80); // under the devices heading
    // Read from the last row, so the lines follow the row layout: device 11 starts at 144 + 10 *
    // 48 = 624 and is 41 high, and QRect::bottom gives 664.
    const int bottom = Rows.back().edt_MAC->geometry().bottom();
    for (int x : {656, 720, 784}) // between the switch columns
        p.drawLine(x, 128, x, bottom);
    p.drawLine(960, 456, 1105, 456); // after the wake-delay heading
}

TForm_EvtHan_WOL::TForm_EvtHan_WOL(QWidget* Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("Form_EvtHan_WOL"));
    setWindowTitle(QStringLiteral("TGX - Wake on LAN Settings"));
    setFixedSize(1122, 712);
    // Set before BuildControls because the children inherit this font, and the labels measure
    // themselves with it as they are created.
    setFont(QFont(QStringLiteral("Arial")));
    BuildControls();
    FormCreate();
}

void TForm_EvtHan_WOL::BuildControls()
{
    auto* header = WOLEditorLabel(this, "lbl_Header_WOLSettings", QStringLiteral("Wake on LAN Settings"), 16, 16, 36);
    header->setStyleSheet(QStringLiteral("color: royalblue"));
    header->adjustSize();
    WOLEditorLabel(this, "lbl_Header_Devices", QStringLiteral("Devices"), 16, 72, 24);
    WOLEditorLabel(this, "lbl_Col_Headers", QStringLiteral("MAC Address"), 192, 104);
    WOLEditorLabel(this, "lbl_col_PCName", QStringLiteral("Machine Name"), 448, 104);
    SlantedLabel(this, "lbl_ChkBx_TGXStart", QStringLiteral("on TGX Start"), 630, 48);
    SlantedLabel(this, "lbl_ChkBx_Playback", QStringLiteral("on Playback"), 695, 53);
    SlantedLabel(this, "lbl_ChkBx_Resume", QStringLiteral("on Resume"), 761, 56);
    for (int n = 1; n <= 11; ++n) {
        tWOLDeviceRow& r = Rows[std::size_t(n - 1)];
        const int y = 144 + (n - 1) * 48;
        const QString dev = QStringLiteral("Device") + QString::number(n);
        // Two-digit captions start 13 further left to make room for the extra digit.
        r.lbl_Device = WOLEditorLabel(this, "", dev + QLatin1Char(':'), n >= 10 ? 11 : 24, y + 8);
        r.lbl_Device->setObjectName(QStringLiteral("lbl_") + dev);
        // The handlers get the device number back from this object name through GetDeviceNum, so
        // the name pattern must stay in step with that function.
        r.edt_MAC = Edit(this, QStringLiteral("edt_") + dev + QStringLiteral("_MAC"), 128, y, 281, 41);
        MACInput(r.edt_MAC);
        r.edt_Name = Edit(this, QStringLiteral("edt_") + dev + QStringLiteral("_Name"), 424, y, n == 1 ? 200 : 197, 41);
        r.edt_Name->setPlaceholderText(kNamePrompt);
        const auto box = [&](const char* kind, int x) {
            auto* c = new QCheckBox(this);
            c->setObjectName(QStringLiteral("chk_") + dev + QLatin1Char('_') + QLatin1String(kind));
            c->setGeometry(x, y + 4, 36, 36);
            // The switch is drawn twice its usual size.
            c->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 32px; height: 34px; }"));
            return c;
        };
        r.chk_TGXStart = box("TGXStart", 640);
        r.chk_Playback = box("Playback", 704);
        r.chk_Resume = box("Resume", 768);
        // textEdited reports typing but not setText, so the reformatting in edt_MACChange does not
        // call the handler again. The name below uses textChanged, because a name filled in by a
        // lookup has to be stored too.
        connect(r.edt_MAC, &QLineEdit::textEdited, this, [this, e = r.edt_MAC] { edt_MACChange(e); });
        connect(r.edt_Name, &QLineEdit::textChanged, this, [this, e = r.edt_Name] { edt_NameChange(e); });
        // The pointer to member lets one handler serve the three switches; n and field are copied,
        // as the loop's variables are gone when a switch is toggled.
        const auto onBox = [this, n](QCheckBox* c, bool tWOLDevice::*field) {
            connect(c, &QCheckBox::toggled, this, [this, n, field](bool on) {
                if (!Loading)
                    Settings.EventHandlers.WakeOnLAN.Devices[n].*field = on;
            });
        };
        onBox(r.chk_TGXStart, &tWOLDevice::WakeOnTGXStart);
        onBox(r.chk_Playback, &tWOLDevice::WakeOnPlayback);
        onBox(r.chk_Resume, &tWOLDevice::WakeOnResuming);
    }
    WOLEditorLabel(this, "lbl_QuickSearch", QStringLiteral("Quick Lookup Tools:"), 864, 104);
    edt_Search_Name = Edit(this, QStringLiteral("edt_Search_Name"), 824, 144, 225, 41);
    edt_Search_Name->setPlaceholderText(QStringLiteral("COMPUTER_NAME"));
    btn_Search_Name = new QPushButton(QStringLiteral("?"), this);
    btn_Search_Name->setObjectName(QStringLiteral("btn_Search_Name"));
    btn_Search_Name->setGeometry(1056, 144, 49, 41);
    edt_Search_IP = Edit(this, QStringLiteral("edt_Search_IP"), 824, 200, 225, 41);
    edt_Search_IP->setPlaceholderText(QStringLiteral("IP Address"));
    btn_Search_IP = new QPushButton(QStringLiteral("?"), this);
    btn_Search_IP->setObjectName(QStringLiteral("btn_Search_IP"));
    btn_Search_IP->setGeometry(1056, 200, 49, 41);
    WOLEditorLabel(this, "lbl_OnlineNote", QStringLiteral("*PC must be awake for Lookup!"), 832, 248, 20);
    WOLEditorLabel(this, "lbl_QuickMAC", QStringLiteral("MAC Address"), 888, 304);
    edt_Search_MAC = Edit(this, QStringLiteral("edt_Search_MAC"), 824, 344, 281, 41);
    MACInput(edt_Search_MAC);
    WOLEditorLabel(this, "lbl_Header_WakeDelay", QStringLiteral("Wake Delay"), 824, 448);
    WOLEditorLabel(this, "lbl_TimeoutWakeTime", QStringLiteral("Timeout Wake Time:"), 824, 488);
    edt_TimeoutWakeTime = Edit(this, QStringLiteral("edt_TimeoutWakeTime"), 896, 528, 105, 41);
    edt_TimeoutWakeTime->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edt_TimeoutWakeTime));
    WOLEditorLabel(this, "lbl_Seconds", QStringLiteral("Seconds"), 1016, 528);
    auto* port = WOLEditorLabel(this, "lbl_PortInfo", QStringLiteral("WOL uses UDP Port 9"), 824, 600);
    port->setGeometry(824, 600, 281, 33);
    port->setAlignment(Qt::AlignCenter);
    port->setStyleSheet(QStringLiteral("color: royalblue"));
    btn_Close = new QPushButton(QStringLiteral("Close"), this);
    btn_Close->setObjectName(QStringLiteral("btn_Close"));
    btn_Close->setGeometry(824, 644, 281, 49);
    auto* note = WOLEditorLabel(this, "lbl_NoteName",
        QStringLiteral("Machine Name must match the COMPUTERNAME as used in My Movies media file paths!"), 16, 672, 20);
    note->setStyleSheet(QStringLiteral("color: crimson"));
    note->adjustSize();
    connect(edt_TimeoutWakeTime, &QLineEdit::textChanged, this, [this] { edt_TimeoutWakeTimeChange(); });
    connect(btn_Search_Name, &QPushButton::clicked, this, [this] { btn_Search_NameClick(); });
    connect(edt_Search_Name, &QLineEdit::returnPressed, this, [this] { btn_Search_NameClick(); });
    connect(btn_Search_IP, &QPushButton::clicked, this, [this] { btn_Search_IPClick(); });
    connect(edt_Search_IP, &QLineEdit::returnPressed, this, [this] { btn_Search_IPClick(); });
    connect(btn_Close, &QPushButton::clicked, this, [this] { btn_CloseClick(); });
}

void TForm_EvtHan_WOL::FormCreate()
{
    // The flag as it stood before this window; btn_CloseClick combines it with the window's own
    // changes.
    OrigSettingsChanged = Settings.Changed;
    // Filling the names, the switches and the timeout emits their change signals; Loading makes
    // the handlers ignore them.
    Loading = true;
    const tEvtHan_WakeOnLAN& w = Settings.EventHandlers.WakeOnLAN;
    for (int n = 1; n <= 11; ++n) {
        tWOLDeviceRow& r = Rows[std::size_t(n - 1)];
        r.edt_MAC->setText(w.Devices[n].MACAddress);
        r.edt_Name->setText(w.Devices[n].PCName);
        r.chk_TGXStart->setChecked(w.Devices[n].WakeOnTGXStart);
        r.chk_Playback->setChecked(w.Devices[n].WakeOnPlayback);
        r.chk_Resume->setChecked(w.Devices[n].WakeOnResuming);
    }
    edt_TimeoutWakeTime->setText(QString::number(w.Timeout));
    Loading = false;
}

void TForm_EvtHan_WOL::edt_MACChange(QLineEdit* Sender)
{
    if (Loading)
        return;
    const int n = GetDeviceNum(Sender->objectName());
    if (n < 1 || n > 11)
        return;
    const QString text = FormatMACStr(Sender->text());
    // setText moves the cursor to the end, so it is called just when formatting altered the text.
    if (text != Sender->text())
        Sender->setText(text);
    // A MAC still being typed is neither stored nor looked up.
    if (text.size() != 17)
        return;
    Settings.EventHandlers.WakeOnLAN.Devices[n].MACAddress = text;
    QLineEdit* name = Rows[std::size_t(n - 1)].edt_Name;
    RunLookup(
        [text] {
            // The host name is asked for when an IP address was found; otherwise the second string
            // stays empty, which the function below takes as no name.
            const QString ip = MACtoIPAddress(StrToMACBytes(text));
            return QStringList{ip, ip.isEmpty() ? QString() : IPAddrToHostName(ip)};
        },
        [name, text](const QStringList& r) {
            // A MAC the ARP table does not know keeps the name already entered.
            if (r.value(1).isEmpty()) {
                DebugLogWrite(QStringLiteral("[TForm_EvtHan_WOL] No machine name found for ") + text, QString(), false);
                return;
            }
            // This raises textChanged, and through it edt_NameChange stores the name in Settings.
            name->setText(r.value(1));
        });
}

void TForm_EvtHan_WOL::edt_NameChange(QLineEdit* Sender)
{
    if (Loading)
        return;
    const int n = GetDeviceNum(Sender->objectName());
    if (n >= 1 && n <= 11)
        Settings.EventHandlers.WakeOnLAN.Devices[n].PCName = Sender->text();
}

void TForm_EvtHan_WOL::edt_TimeoutWakeTimeChange()
{
    if (!Loading)
        Settings.EventHandlers.WakeOnLAN.Timeout = TimeoutFromText(edt_TimeoutWakeTime->text());
}

// Work runs on another thread and must not touch widgets, so the callers capture copies of the
// texts. Done runs on the GUI thread once the result is there.
void TForm_EvtHan_WOL::RunLookup(std::function<QStringList()> Work, std::function<void(const QStringList&)> Done)
{
    // The watcher is a child of the dialog: if the dialog goes first, the watcher goes with it and
    // Done is not called for deleted fields, though work already started runs on.
    auto* watcher = new QFutureWatcher<QStringList>(this);
    ++lookups_;
    // Connected before setFuture, so that a lookup that finishes at once is not missed. The
    // watcher is emitting this signal when the slot runs, hence deleteLater rather than delete.
    connect(watcher, &QFutureWatcher<QStringList>::finished, this, [this, watcher, Done] {
        --lookups_;
        Done(watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run(std::move(Work)));
}

void TForm_EvtHan_WOL::btn_Search_NameClick()
{
    const QString name = edt_Search_Name->text().trimmed();
    if (name.isEmpty())
        return;
    RunLookup(
        [name] {
            const QString ip = HostNameToIPAddr(name).trimmed();
            return QStringList{ip, MAC6BytesToStr(IPAddressToMAC6(ip))};
        },
        [this](const QStringList& r) {
            // Both fields are overwritten whatever came back, so they do not keep the result of an
            // earlier search.
            edt_Search_IP->setText(r.value(0));
            edt_Search_MAC->setText(r.value(1));
        });
}

void TForm_EvtHan_WOL::btn_Search_IPClick()
{
    const QString ip = edt_Search_IP->text().trimmed();
    if (ip.isEmpty())
        return;
    // The strings must come in the order the second function reads them: name first, then MAC,
    // where the search by name delivers the IP address first.
    RunLookup([ip] { return QStringList{IPAddrToHostName(ip), MAC6BytesToStr(IPAddressToMAC6(ip))}; },
        [this](const QStringList& r) {
            edt_Search_Name->setText(r.value(0));
            edt_Search_MAC->setText(r.value(1));
        });
}

void TForm_EvtHan_WOL::btn_CloseClick()
{
    tEvtHan_WakeOnLAN& w = Settings.EventHandlers.WakeOnLAN;
    // Copies the fields as they stand, including a MAC whose length kept edt_MACChange from
    // storing it.
    for (int n = 1; n <= 11; ++n) {
        const tWOLDeviceRow& r = Rows[std::size_t(n - 1)];
        w.Devices[n].MACAddress = r.edt_MAC->text();
        w.Devices[n].PCName = r.edt_Name->text();
        w.Devices[n].WakeOnTGXStart = r.chk_TGXStart->isChecked();
        w.Devices[n].WakeOnPlayback = r.chk_Playback->isChecked();
        w.Devices[n].WakeOnResuming = r.chk_Resume->isChecked();
    }
    w.Timeout = TimeoutFromText(edt_TimeoutWakeTime->text());
    // The comparison is with the backup, so an edit that was undone again does not count as a
    // change.
    Settings.Changed = OrigSettingsChanged || HasChanged(w, BackupSettings.EventHandlers.WakeOnLAN);
    accept();
}

void ShowEvtHanWOL(QWidget* Owner)
{
    TForm_EvtHan_WOL form(Owner);
    form.exec();
}
