#pragma once
// The end of a processing notice over the backdrop: the two status labels hidden in their
// own colours again and the backdrop faded out (20 steps) and hidden.
#include <QtGlobal>

class TForm1;

void EndProcessingNotice(TForm1& form, quint32 TempColor1, quint32 TempColor2);
