#pragma once
// A progress bar of a main window as the export engine drives it: a model value of the
// program's core that the window binds to (position, maximum, step).
#include <QObject>

class TProgressModel : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    int Position() const { return position_; }
    int Max() const { return max_; }
    int Step() const { return step_; }
    void SetRange(int Position, int Max, int Step);
    void SetPosition(int Position);
    void StepIt(); // the position moves by the step, kept within the maximum

signals:
    void Changed(int Position, int Max);

private:
    int position_ = 0, max_ = 100, step_ = 1;
};
