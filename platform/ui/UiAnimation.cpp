/*
 * Moves one named float property of a control between two values over time. Start lets a
 * QVariantAnimation run evenly from 0 to 1; each tick is eased, scaled between from_ and to_ and
 * written through Set. ApplyProgress does the same for a given progress without a timer. A
 * non-null anim_ marks a run, including its delay, and is cleared when the run finishes or is
 * stopped.
 */
#include "platform/ui/UiAnimation.h"
#include "platform/ui/UiControl.h"
#include <QEasingCurve>
#include <QTimer>
#include <QVariantAnimation>

namespace ui {

TFloatAnimation::TFloatAnimation(TControl* owner, const QString& name)
    : QObject(owner), owner_(owner)
{
    setObjectName(name);
}

TFloatAnimation::~TFloatAnimation() = default;

static QEasingCurve::Type CurveOf(TInterpolationType i, TAnimationType a)
{
    using E = QEasingCurve;
    auto pick = [a](E::Type in, E::Type out, E::Type inOut) {
        return a == TAnimationType::In ? in : a == TAnimationType::Out ? out
                                                                       : inOut;
    };
    switch (i) {
    case TInterpolationType::Linear: return E::Linear;
    case TInterpolationType::Quadratic: return pick(E::InQuad, E::OutQuad, E::InOutQuad);
    case TInterpolationType::Cubic: return pick(E::InCubic, E::OutCubic, E::InOutCubic);
    case TInterpolationType::Quartic: return pick(E::InQuart, E::OutQuart, E::InOutQuart);
    case TInterpolationType::Quintic: return pick(E::InQuint, E::OutQuint, E::InOutQuint);
    case TInterpolationType::Sinusoidal: return pick(E::InSine, E::OutSine, E::InOutSine);
    case TInterpolationType::Exponential: return pick(E::InExpo, E::OutExpo, E::InOutExpo);
    case TInterpolationType::Circular: return pick(E::InCirc, E::OutCirc, E::InOutCirc);
    case TInterpolationType::Back: return pick(E::InBack, E::OutBack, E::InOutBack);
    case TInterpolationType::Elastic: return pick(E::InElastic, E::OutElastic, E::InOutElastic);
    case TInterpolationType::Bounce: return pick(E::InBounce, E::OutBounce, E::InOutBounce);
    }
    return E::Linear;
}

// Back and Elastic curves leave the range 0 to 1 on the way, so a written value can pass beyond
// from_ or to_.
double TFloatAnimation::Eased(double t) const
{
    return QEasingCurve(CurveOf(Interpolation, AnimationType)).valueForProgress(t);
}

void TFloatAnimation::Set(double v)
{
    if (owner_)
        owner_->SetFloatProperty(PropertyName, v);
}

void TFloatAnimation::ApplyProgress(double t)
{
    from_ = Inverse ? StopValue : StartValue;
    to_ = Inverse ? StartValue : StopValue;
    Set(from_ + (to_ - from_) * Eased(qBound(0.0, t, 1.0)));
}

void TFloatAnimation::Start()
{
    // A run still in progress is dropped without calling OnFinish.
    StopAtCurrent();
    from_ = Inverse ? StopValue : StartValue;
    to_ = Inverse ? StartValue : StopValue;
    qreal current = 0;
    if (StartFromCurrent && owner_ && owner_->FloatProperty(PropertyName, &current))
        from_ = current;
    anim_ = new QVariantAnimation(this);
    const int ms = std::max(1, int(Duration * 1000));
    anim_->setDuration(AutoReverse ? ms * 2 : ms);
    anim_->setStartValue(0.0);
    anim_->setEndValue(1.0);
    anim_->setLoopCount(Loop ? -1 : 1);
    connect(anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        double t = v.toDouble();
        // Folds the time for the way back: 0.25 and 0.75 both give 0.5, and 1 gives 0, so the run
        // ends at from_.
        if (AutoReverse)
            t = t <= 0.5 ? t * 2 : (1 - t) * 2;
        Set(from_ + (to_ - from_) * Eased(t));
    });
    connect(anim_, &QVariantAnimation::finished, this, [this] {
        anim_->deleteLater();
        // Cleared before OnFinish, so that the callback can call Start again.
        anim_ = nullptr;
        if (OnFinish)
            OnFinish(this);
    });
    Set(from_);
    if (Delay > 0) {
        QVariantAnimation* a = anim_;
        // The animation is the timer's context, so deleting it during the delay cancels the
        // pending start.
        QTimer::singleShot(int(Delay * 1000), a, [a] { a->start(); });
    } else {
        anim_->start();
    }
}

void TFloatAnimation::Stop()
{
    if (!anim_)
        return;
    StopAtCurrent();
    // Jumps to where a full run would have ended.
    Set(AutoReverse ? from_ : to_);
    if (OnFinish)
        OnFinish(this);
}

void TFloatAnimation::StopAtCurrent()
{
    if (!anim_)
        return;
    QVariantAnimation* a = anim_;
    anim_ = nullptr;
    // Disconnected before stop(), so that a finished signal cannot reach the handler, which would
    // use the null anim_.
    a->disconnect(this);
    a->stop();
    a->deleteLater();
}

bool TFloatAnimation::Running() const
{
    return anim_ != nullptr;
}

} // namespace ui
