// The Form Maker's command identifiers (their rows: maker/maker_command_list.h).
#pragma once

// Numbers are grouped by tens: files from 700, editing from 710, zoom from 720, preview from 730,
// help at 740. None meets those in resource_ids.h, which span 200 to 231.
#define MAKER_OPEN 700
#define MAKER_SAVE 701
#define MAKER_SAVE_AS 702
#define MAKER_EXIT 703
#define MAKER_UNDO 710
#define MAKER_REDO 711
#define MAKER_DELETE 712
#define MAKER_SELECT_ALL 713
#define MAKER_EARLIER 714
#define MAKER_LATER 715
#define MAKER_READING_ORDER 716
#define MAKER_FIND_BOXES 717
#define MAKER_FIELD_NAME 718
#define MAKER_ZOOM_FIT 720
#define MAKER_ZOOM_100 721
#define MAKER_ZOOM_200 722
#define MAKER_PREVIEW 730
#define MAKER_END_PREVIEW 731
#define MAKER_HELP 740
