#include "app/app_state_win32.h"

// Zero-filled at start, alive for the whole run.
AppState appState;
