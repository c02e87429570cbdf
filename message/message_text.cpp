#include "message/message_text.h"
