// Pallimor's command identifiers (their rows: app/command_list.h).
#pragma once

#define CMD_OPEN_DEFINITIONS 200
#define CMD_OPEN_RECEIVED 201
#define CMD_CLEAR_FORM 203
#define CMD_SAVE_FORM_IMAGE 204
#define CMD_SAVE_MESSAGE_TEXT 205
#define CMD_PRINT_FORM 206
#define CMD_FONT 207
#define CMD_HELP 215
#define CMD_ABOUT 219
#define CMD_SHOW_AS_TEXT 209

// Keys only, in no menu.
#define CMD_SCROLL_PAGE_UP 230
#define CMD_SCROLL_PAGE_DOWN 231
