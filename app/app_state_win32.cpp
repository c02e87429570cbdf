#include "app/app_state_win32.h"

// Empty at start, alive for the whole run.
AppState appState;
