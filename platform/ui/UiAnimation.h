#pragma once
// TFloatAnimation: moves one numeric property of its owner control (by the names
// of TControl::SetFloatProperty: "Opacity", "Position.X", ...) from StartValue to
// StopValue over Duration seconds, with easing, delay, auto-reverse and loop.
#include <QObject>
#include <functional>

class QVariantAnimation;

namespace ui {

class TControl;

enum class TInterpolationType {
    Linear,
    Quadratic,
    Cubic,
    Quartic,
    Quintic,
    Sinusoidal,
    Exponential,
    Circular,
    Back,
    Elastic,
    Bounce
};
enum class TAnimationType {
    In,
    Out,
    InOut
};

class TFloatAnimation : public QObject
{
    Q_OBJECT
public:
    TFloatAnimation(TControl* owner, const QString& name);
    ~TFloatAnimation() override;

    QString PropertyName;
    double StartValue = 0;
    double StopValue = 0;
    double Duration = 0.2; // seconds
    double Delay = 0;      // seconds
    bool AutoReverse = false;
    bool Loop = false;
    bool Inverse = false;          // run from StopValue to StartValue
    bool StartFromCurrent = false; // take the property's current value as start
    TInterpolationType Interpolation = TInterpolationType::Linear;
    TAnimationType AnimationType = TAnimationType::In;
    std::function<void(TFloatAnimation*)> OnFinish;

    void Start();
    // Ends the run and leaves the property at its end value; runs OnFinish.
    void Stop();
    // Ends the run where it is, without OnFinish.
    void StopAtCurrent();
    bool Running() const;
    // Sets the property as it would be at a fraction (0..1) of the run (tests, previews).
    void ApplyProgress(double t);

private:
    double Eased(double t) const;
    void Set(double v);
    TControl* owner_;
    QVariantAnimation* anim_ = nullptr;
    double from_ = 0, to_ = 0;
};

} // namespace ui
