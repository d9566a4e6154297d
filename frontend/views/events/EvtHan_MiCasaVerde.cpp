/*
 * Lets the user choose a controller scene for each event and try it out. The constructor ties each
 * row to an event name and a settings field, BuildControls makes and wires the widgets, and
 * FormCreate loads the address and calls Refresh, which fetches the scenes and refills the lists.
 * Changes then pass through cbb_OnChange, which writes them straight into the shared Settings and
 * works out Settings.Changed against BackupSettings. The filling_ flag holds that handler back
 * while code fills the controls, so half-filled lists are not stored.
 */
#include "frontend/views/events/EvtHan_MiCasaVerde.h"

#include "platform/Pump.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QLabel* SceneEditorLabel(QWidget* parent, const QString& name, const QString& text, int x, int y, int size)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    QFont f = l->font();
    f.setPixelSize(size);
    l->setFont(f);
    // The size is measured from the current font, so the font has to be set first.
    l->adjustSize();
    l->move(x, y);
    return l;
}

// Events the front end never fires: their lists stay disabled.
bool NeverFired(const char* event)
{
    const QString e = QLatin1String(event);
    return e == QLatin1String("PowerOn") || e == QLatin1String("PlaybackStart") || e == QLatin1String("CreditsEndStart") ||
        e == QLatin1String("PlaybackPaused") || e == QLatin1String("PlaybackStop");
}

} // namespace

TForm_EvtHan_MiCasaVerde::TForm_EvtHan_MiCasaVerde(QWidget* Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("Form_EvtHan_MiCasaVerde"));
    setWindowTitle(QStringLiteral("TGX - Mi Casa Verde Scene Handler"));
    setFixedSize(735, 722);
    using V = tEvtHan_MiCasaVerde;
    // Row i takes entry i here and caption i of texts in BuildControls, so both tables must keep
    // the same order and have as many entries as Rows.
    static const std::pair<const char*, QString V::*> events[] = {{"PowerOn", &V::PowerOn}, {"TGXStart", &V::TGXStart},
        {"PlaybackStart", &V::PlaybackStart}, {"MoviePlaybackStart", &V::MoviePlaybackStart},
        {"CreditsEndStart", &V::CreditsEndStart}, {"PlaybackPaused", &V::PlaybackPaused},
        {"MoviePlaybackStop", &V::MoviePlaybackStop}, {"PlaybackStop", &V::PlaybackStop}, {"TGXClose", &V::TGXClose},
        {"PowerOff", &V::PowerOff}};
    for (std::size_t i = 0; i < Rows.size(); ++i) {
        Rows[i].Event = events[i].first;
        Rows[i].Field = events[i].second;
    }
    // BuildControls needs the event names set above for its object names, and FormCreate needs the
    // finished widgets.
    BuildControls();
    FormCreate();
}

void TForm_EvtHan_MiCasaVerde::BuildControls()
{
    static const char* const texts[] = {"Power On:", "TGX Start:", "Playback Start:", "Movie Playback Start:",
        "Credits End Start:", "Playback Paused:", "Movie Playback Stop:", "Playback Stop:", "TGX Close:", "Power Off:"};
    SceneEditorLabel(this, QStringLiteral("lbl_Header_Controller"), QStringLiteral("Controller"), 16, 16, 28);
    SceneEditorLabel(this, QStringLiteral("lbl_Controller_IP"), QStringLiteral("IP Address or Name:"), 32, 56, 24);
    edt_ControllerIPName = new QLineEdit(this);
    edt_ControllerIPName->setObjectName(QStringLiteral("edt_ControllerIPName"));
    edt_ControllerIPName->setGeometry(288, 52, 337, 41);
    QFont big = edt_ControllerIPName->font();
    big.setPixelSize(24);
    edt_ControllerIPName->setFont(big);
    btn_Refresh = new QPushButton(QString(QChar(0x2672)), this);
    btn_Refresh->setObjectName(QStringLiteral("btn_Refresh"));
    btn_Refresh->setGeometry(648, 44, 57, 57);
    QFont glyph = btn_Refresh->font();
    glyph.setPixelSize(36);
    btn_Refresh->setFont(glyph);
    SceneEditorLabel(this, QStringLiteral("lbl_Header_EventSceneActions"), QStringLiteral("Event Scene Actions"), 16, 104, 28);
    for (std::size_t i = 0; i < Rows.size(); ++i) {
        tSceneEventRow& r = Rows[i];
        const QString ev = QLatin1String(r.Event);
        // Rows are 48 apart and 44 high: the last one starts at 144 + 9 * 48 = 576 and ends at
        // 620, just above the result label at 624.
        const int y = 144 + int(i) * 48;
        r.Label = SceneEditorLabel(this, QStringLiteral("lbl_") + ev, QLatin1String(texts[i]), 32, y + 8, 20);
        r.List = new QComboBox(this);
        r.List->setObjectName(QStringLiteral("cbb_") + ev);
        r.List->setGeometry(288, y, 338, 44);
        r.Test = new QPushButton(QStringLiteral("TEST"), this);
        r.Test->setObjectName(QStringLiteral("btn_Test_") + ev);
        r.Test->setGeometry(640, y, 80, 44);
        // Label and list are disabled here; the TEST button follows the selection in cbb_OnChange.
        if (NeverFired(r.Event)) {
            r.Label->setEnabled(false);
            r.List->setEnabled(false);
        }
        connect(r.List, &QComboBox::currentIndexChanged, this, [this] { cbb_OnChange(); });
        // r refers to an element of the member array Rows, which stays in place for the dialog's
        // lifetime, so the captured reference remains valid after the loop.
        connect(r.Test, &QPushButton::clicked, this, [this, &r] {
            const int sel = r.List->currentIndex();
            if (sel >= 0 && sel < r.IDs.size())
                Test(r.IDs.at(sel));
        });
    }
    btn_Close = new QPushButton(QStringLiteral("Close"), this);
    btn_Close->setObjectName(QStringLiteral("btn_Close"));
    btn_Close->setGeometry(16, 648, 200, 49);
    QFont closeFont = btn_Close->font();
    closeFont.setPixelSize(28);
    btn_Close->setFont(closeFont);
    lbl_TestResults = new QLabel(this);
    lbl_TestResults->setObjectName(QStringLiteral("lbl_TestResults"));
    lbl_TestResults->setGeometry(232, 624, 489, 97);
    QFont mono(QStringLiteral("Courier New"));
    mono.setPixelSize(14);
    lbl_TestResults->setFont(mono);
    lbl_TestResults->setWordWrap(true);
    connect(edt_ControllerIPName, &QLineEdit::textChanged, this, [this] { cbb_OnChange(); });
    connect(btn_Refresh, &QPushButton::clicked, this, [this] { Refresh(); });
    connect(btn_Close, &QPushButton::clicked, this, [this] { accept(); });
}

// Returns null for an unknown event name; otherwise the pointer leads into Rows and is valid as
// long as the dialog.
tSceneEventRow* TForm_EvtHan_MiCasaVerde::Row(const QString& Event)
{
    for (tSceneEventRow& r : Rows)
        if (Event == QLatin1String(r.Event))
            return &r;
    return nullptr;
}

void TForm_EvtHan_MiCasaVerde::FormCreate()
{
    // Taken before the window changes anything, so cbb_OnChange can clear its own changes without
    // losing the mark of earlier ones.
    OtherSettingsChanged = Settings.Changed;
    filling_ = true;
    edt_ControllerIPName->setText(Settings.EventHandlers.MiCasaVerde.ControllerIPName);
    filling_ = false;
    Refresh();
}

void TForm_EvtHan_MiCasaVerde::Refresh()
{
    // Clearing and refilling a list changes its current index and so emits currentIndexChanged;
    // without the flag, those passing selections would overwrite the stored scenes.
    filling_ = true;
    Scenes = RequestSceneList(edt_ControllerIPName->text());
    QStringList items;
    QStringList ids;
    for (int h = 0; h < Scenes.size(); ++h) {
        // Item 0 shows its name alone, and cbb_OnChange disables TEST for it; the others read like
        // "[7]  Movie".
        items << (h == 0 ? Scenes.at(h).Name : QLatin1Char('[') + Scenes.at(h).ID + QStringLiteral("]  ") + Scenes.at(h).Name);
        ids << Scenes.at(h).ID;
    }
    for (tSceneEventRow& r : Rows) {
        r.List->clear();
        r.List->addItems(items);
        r.IDs = ids;
        // A stored scene the controller's list lacks (unreachable, scene gone) stays selectable
        // and selected, so opening the window changes nothing by itself.
        const QString stored = Settings.EventHandlers.MiCasaVerde.*r.Field;
        int sel = 0;
        for (int h = 0; h < ids.size(); ++h)
            if (ids.at(h) == stored) {
                sel = h;
                break;
            }
        // A sel of 0 can mean a match at item 0 or no match, hence the contains test. If three ids
        // lack a stored "12", "[12]" becomes item 3 and is selected. With an empty address nothing
        // is added.
        if (sel == 0 && !edt_ControllerIPName->text().isEmpty() && SceneFires(stored) && !ids.contains(stored)) {
            r.List->addItem(QLatin1Char('[') + stored + QLatin1Char(']'));
            r.IDs << stored;
            sel = r.IDs.size() - 1;
        }
        r.List->setCurrentIndex(sel);
    }
    filling_ = false;
    cbb_OnChange();
}

void TForm_EvtHan_MiCasaVerde::cbb_OnChange()
{
    if (filling_)
        return;
    lbl_TestResults->clear();
    tEvtHan_MiCasaVerde& v = Settings.EventHandlers.MiCasaVerde;
    const tEvtHan_MiCasaVerde& b = BackupSettings.EventHandlers.MiCasaVerde;
    v.ControllerIPName = edt_ControllerIPName->text();
    bool changed = v.ControllerIPName != b.ControllerIPName;
    for (tSceneEventRow& r : Rows) {
        const int sel = r.List->currentIndex();
        // A list without a selection, as when it has no items, leaves the stored scene untouched.
        if (sel < 0 || sel >= r.IDs.size()) {
            r.Test->setEnabled(false);
            continue;
        }
        v.*r.Field = r.IDs.at(sel);
        changed = changed || v.*r.Field != b.*r.Field;
        r.Test->setEnabled(sel != 0);
    }
    // Setting the controls back to the backup values clears the flag again, unless other settings
    // had already changed.
    Settings.Changed = changed || OtherSettingsChanged;
}

void TForm_EvtHan_MiCasaVerde::Test(const QString& ID)
{
    lbl_TestResults->clear();
    Pump();
    SleepMs(500);
    QString body;
    // The scene runs against the address now in the edit field, and body receives the text to
    // show.
    if (RunScene(edt_ControllerIPName->text(), ID, body, false))
        lbl_TestResults->setText(body);
    else
        lbl_TestResults->setText(QStringLiteral("Communication with the Mi Casa Vera API has failed."));
}

void ShowEvtHanMiCasaVerde(QWidget* Owner)
{
    TForm_EvtHan_MiCasaVerde form(Owner);
    form.exec();
}
