#pragma once
// The album picker: a tool window on top that lists every album of the signed-in photo-service
// account as a tile (cover, title, item count), five to a row, and closes with the clicked
// album's index in GPhotoAlbums + 100 (a lower result means no choice). The album list and the
// covers are fetched on the main thread, one request at a time; answers that arrive after the
// window closed are dropped.
#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QString>

class QFrame;
class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;
class QScrollArea;
class QWidget;

struct tGPAlbum
{
    QLabel* Cover = nullptr;
    QLabel* Title = nullptr;
    QLabel* SubTit = nullptr;
};

struct tGPhotosPickerControls
{
    QProgressBar* ProgressBar1 = nullptr;
    QScrollArea* VertScrollBox1 = nullptr;
    QWidget* Content = nullptr; // the scroll box's content: tiles and highlighter
    QLabel* Label_Loading = nullptr;
    QFrame* Rect = nullptr; // the highlighter
};

class TForm_GPhotos : public QDialog
{
public:
    explicit TForm_GPhotos(QWidget* Owner = nullptr);
    ~TForm_GPhotos() override;

    tGPhotosPickerControls Controls;
    QList<tGPAlbum> GPAlbums;
    // The list is complete (tiles built) / every cover was asked for.
    bool AlbumsLoaded() const { return albumsLoaded_; }
    bool CoversLoaded() const { return coversLoaded_; }

    void MoveHighlighter(int Index);
    void HideHighlighter();
    void SelectAlbum(int Index);
    // Closing drops every answer still to come.
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* Watched, QEvent* e) override;

private:
    void GetGPhotosAlbums();
    void RequestAlbumPage(const QString& PageToken);
    void AlbumPageArrived(QNetworkReply* Reply);
    void CreateAlbumArray();
    void GetGPhotosAlbumCovers();
    void RequestCover(int Index);

    QNetworkAccessManager* nam_ = nullptr;
    QPixmap loading_;
    QString apiBase_;
    QString accessToken_;
    int pages_ = 0;
    QSet<QString> tokens_; // page tokens asked for: one that comes again ends the list
    bool started_ = false;
    bool albumsLoaded_ = false;
    bool coversLoaded_ = false;
    bool closed_ = false;
};

// The tile geometry, relative to the scroll box's content.
QRect GPhotosCoverRect(int Index);
