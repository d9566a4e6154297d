/*
 * Keeps a progress position between 0 and the maximum, emitting Changed after every update, even
 * an unchanged one.
 */
#include "controller/engine/TGXME_Progress.h"

#include <algorithm>

void TProgressModel::SetRange(int Position, int Max, int Step)
{
    // std::clamp needs an upper bound not below 0.
    max_ = std::max(0, Max);
    step_ = Step;
    position_ = std::clamp(Position, 0, max_);
    emit Changed(position_, max_);
}

void TProgressModel::SetPosition(int Position)
{
    position_ = std::clamp(Position, 0, max_);
    emit Changed(position_, max_);
}

void TProgressModel::StepIt() { SetPosition(position_ + step_); }
