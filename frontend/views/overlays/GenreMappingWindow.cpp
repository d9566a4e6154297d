/*
 * Builds the genre mapping window and carries its edits back to the global mappings. The first
 * show event calls FormShow, which makes the row widgets from MusicDB.Genres and presets them from
 * GenreMap.Map and SpokenWordGenres. FormResize then places them, and does so again on later
 * resizes. Until SAVE the choices live only in the widgets, so DISCARD merely closes.
 */
#include "frontend/views/overlays/GenreMappingWindow.h"

#include "frontend/data/TGX_GenreMap.h"
#include "frontend/data/TGX_MusicDB.h"
#include "frontend/data/TGX_Vars.h"
#include "platform/Exceptions.h"
#include "platform/Prompt.h"
#include "shared/TGX_Translations.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>

TForm_GenreMapping::TForm_GenreMapping(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TForm_GenreMapping"));
    setWindowTitle(QStringLiteral("TGX Music Genre Mapping Tool"));
    resize(1920, 1080);
    Label_Header = new QLabel(this);
    Label_Header->setObjectName(QStringLiteral("Label_Header"));
    QFont f = Label_Header->font();
    f.setPointSizeF(24);
    Label_Header->setFont(f);
    btnSave = new QPushButton(QStringLiteral("SAVE"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnDiscard = new QPushButton(QStringLiteral("DISCARD"), this);
    btnDiscard->setObjectName(QStringLiteral("btnDiscard"));
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnDiscard, &QPushButton::clicked, this, [this] { btnDiscardClick(); });
    HorzScrollBox1 = new QScrollArea(this);
    HorzScrollBox1->setObjectName(QStringLiteral("HorzScrollBox1"));
    // content_ keeps the size that FormResize computes; a resizable widget would be fitted to the
    // view instead and could not scroll sideways.
    HorzScrollBox1->setWidgetResizable(false);
    HorzScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content_ = new QWidget;
    // The scroll area takes ownership of content_, which is why it was made without a parent.
    HorzScrollBox1->setWidget(content_);
}

TForm_GenreMapping::~TForm_GenreMapping()
{
    FreeRows();
}

// Deleting a child widget takes it out of its parent, so content_ does not delete these again
// later. FormShow starts with this call, so running it twice does not double the rows.
void TForm_GenreMapping::FreeRows()
{
    for (tRow& r : Rows) {
        delete r.Label;
        delete r.List;
        delete r.SpokenWord;
    }
    Rows.clear();
    qDeleteAll(ColumnHeaders);
    ColumnHeaders.clear();
}

void TForm_GenreMapping::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Qt sends a show event each time the window is shown again. Only the first builds the rows; a
    // rebuild would drop unsaved choices.
    if (!built_) {
        built_ = true;
        FormShow();
    }
}

void TForm_GenreMapping::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Before FormShow has run there are no rows to place, and FormShow ends its own build with
    // FormResize.
    if (built_)
        FormResize();
}

void TForm_GenreMapping::FormShow()
{
    try {
        FreeRows();
        Label_Header->setText(Translation->fM02_MusicGenreMappingEnabled);
        Label_Header->adjustSize();
        const QStringList genres = MusicDB.Genres;
        const QLocale locale;
        for (const QString& genre : genres) {
            tRow r;
            r.Genre = genre;
            // each genre shows exactly as stored
            r.Label = new QLabel(genre + QStringLiteral("  \u2192"), content_);
            r.Label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            r.List = new QComboBox(content_);
            r.List->addItems(genres);
            // the mapped genre when it is in the list, otherwise the row's own genre
            int at = -1;
            const QString key = locale.toLower(genre);
            for (const tGenreMap& m : GenreMap.Map)
                if (locale.toLower(m.Genre) == key) {
                    // The genre was matched without regard to case, but Mapped is looked up
                    // exactly; a name missing from the list gives -1.
                    at = static_cast<int>(genres.indexOf(m.Mapped));
                    break;
                }
            // The row is not appended yet, so Rows.size() is this genre's own index: for the third
            // genre it is 2.
            r.List->setCurrentIndex(at >= 0 ? at : static_cast<int>(Rows.size()));
            r.SpokenWord = new QCheckBox(content_);
            r.SpokenWord->setChecked(SpokenWordGenres.contains(genre));
            Rows.append(r);
        }
        // FormResize reads a text and a place for each header, so the layout must supply at least
        // this many of both.
        for (int k = 0; k < 14; ++k) {
            auto* h = new QLabel(content_);
            QFont bold = h->font();
            bold.setBold(true);
            h->setFont(bold);
            h->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            ColumnHeaders.append(h);
        }
        FormResize();
        // Qt leaves a child added to an already visible parent hidden until it is shown. Showing
        // comes after FormResize so that the widgets appear in their places.
        for (tRow& r : Rows) {
            r.Label->show();
            r.List->show();
            r.SpokenWord->show();
        }
        for (QLabel* h : ColumnHeaders)
            h->show();
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("FormShow"), e));
    }
}

void TForm_GenreMapping::FormResize()
{
    const TGX_GenreMap::tGenreMappingLayout l =
        TGX_GenreMap::GenreMappingLayout(width(), height(), static_cast<int>(Rows.size()), Translation->fSpokenWord);
    Label_Header->move((width() - Label_Header->width()) / 2, 0);
    // At a width of 1920 DISCARD covers 1790 to 1910 and SAVE 1660 to 1780, leaving 10 between
    // them and at the edge.
    btnDiscard->setGeometry(width() - 130, 5, 120, 30);
    btnSave->setGeometry(width() - 260, 5, 120, 30);
    HorzScrollBox1->setGeometry(0, 40, width(), std::max(0, height() - 40));
    for (int i = 0; i < Rows.size(); ++i) {
        Rows[i].Label->setGeometry(l.Rows.at(i).Label);
        Rows[i].List->setGeometry(l.Rows.at(i).List);
        Rows[i].SpokenWord->setGeometry(l.Rows.at(i).CheckBox);
    }
    for (int k = 0; k < ColumnHeaders.size(); ++k) {
        ColumnHeaders[k]->setText(l.HeaderTexts.at(k));
        ColumnHeaders[k]->setGeometry(l.Headers.at(k));
    }
    // Three columns, for example, give a content width of 1090; the layout's ScrollBars flag
    // decides whether the bar shows.
    content_->resize(l.Columns * 360 + 10, l.ColumnHeight + 30);
    HorzScrollBox1->setHorizontalScrollBarPolicy(l.ScrollBars ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TForm_GenreMapping::btnSaveClick()
{
    try {
        QList<TGX_GenreMap::tGenreMappingRow> rows;
        for (const tRow& r : Rows) {
            // compared as stored: both texts go in with "&" doubled
            QString selected = r.List->currentText();
            selected.replace(QLatin1String("&"), QLatin1String("&&"));
            rows.append({r.Genre, selected, r.SpokenWord->isChecked()});
        }
        TGX_GenreMap::ApplyGenreMappingRows(rows, GenreMap.Map, SpokenWordGenres);
        SaveGenreMappings();
        // Closing comes last, so an exception from applying or saving leaves the window open with
        // its choices.
        close();
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("btnSaveClick"), e));
    }
}

void TForm_GenreMapping::btnDiscardClick()
{
    close();
}

TForm_GenreMapping* ShowGenreMapping(QWidget* parent)
{
    auto* w = new TForm_GenreMapping(parent);
    // The returned pointer is valid only until the window closes, and both SAVE and DISCARD can
    // close it.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->showMaximized();
    return w;
}
