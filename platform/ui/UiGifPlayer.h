#pragma once
// TGIFPlayer: plays an animated GIF file into an image control, frame by frame.
#include <QObject>
#include <QPointer>

class QMovie;

namespace ui {

class TImage;

class TGIFPlayer : public QObject
{
    Q_OBJECT
public:
    explicit TGIFPlayer(QObject* owner = nullptr, const QString& name = {});
    ~TGIFPlayer() override;

    TImage* Image() const { return image_; }
    void SetImage(TImage* image);
    // Loads the file and shows its first frame; false when it cannot be read.
    bool LoadFromFile(const QString& path);
    void Play();
    void Stop();
    bool IsPlaying() const;
    int FrameCount() const;

private:
    void ShowFrame();
    QPointer<TImage> image_;
    QMovie* movie_ = nullptr;
};

} // namespace ui
