#include "frontend/shell/Main.h"
#include "exporter/Exporter.h"
#include "Tray.h"
int main() { return 0; }
