/* jump: the panel's command ids and resource ids, shared by jump.rc and the
 * code. Plain #defines, so that both resource compilers read them.
 *
 * Commands arrive as the low word of WM_COMMAND's wparam: from the menu
 * "MENU", from the toolbar, and from the key handlers, which send them to
 * their own window. A range is given by its first and last id; an id inside
 * it is the first plus an index, as said at each range. */
#pragma once

/* ---- Commands that change how the row is built ------------------------ */

/* Panel width: first + width_index 0..5 (1/3, 1/2, 2/3, 3/4, 7/8 of the
 * screen, full width); keys F1..F6. */
#define QP_CMD_WIDTH_FIRST 40001
#define QP_CMD_WIDTH_LAST 40006
/* Cell count: first + the digit key of the preset (0 picks the tenth); the
 * main row's digit keys. */
#define QP_CMD_PIC_COUNT_FIRST 40010
#define QP_CMD_PIC_COUNT_LAST 40019
/* Standard interval list: first + interval_index 0..14 (menu "Pic
 * Interval"). */
#define QP_CMD_INTERVAL_FIRST 40021
#define QP_CMD_INTERVAL_LAST 40035
/* The whole video, from the standard list. */
#define QP_CMD_WHOLE_VIDEO 40036
/* Custom interval list: first + custom_interval_index 0..8 (0 is interval
 * 1); numeric pad 1..9. */
#define QP_CMD_CUSTOM_INTERVAL_FIRST 130
#define QP_CMD_CUSTOM_INTERVAL_LAST 138
/* The whole video, from the custom list; numeric pad 0. */
#define QP_CMD_CUSTOM_WHOLE_VIDEO 139
#define QP_CMD_ZERO_BASED 40037     /* "1st Frame = 0": frame numbers from 0 */
#define QP_CMD_ASPECT_4_3 40062     /* cells 4 : 3 */
#define QP_CMD_ASPECT_SOURCE 40063  /* cells in the source picture's aspect */
#define QP_CMD_CUSTOM_LIST 40064    /* the interval menu offers the other list */
#define QP_CMD_UNLOCKED 40072       /* panel size follows the width rule */
#define QP_CMD_LOCKED 40073         /* panel size from the locked cell size */

/* ---- Dialogs and the menu ---------------------------------------------- */

#define QP_CMD_INTERVAL_DIALOG 40065   /* Z: the custom intervals */
#define QP_CMD_PIC_COUNT_DIALOG 40066  /* X: the cell-count presets */
#define QP_CMD_HELP_DIALOG 40071       /* H: the keys */
#define QP_CMD_SIZE_DIALOG 40074       /* A: the locked cell size */
#define QP_CMD_POPUP_MENU 40042        /* toolbar button "Command " */

/* ---- The mouse's mode, redisplay, selection and marks ------------------ */

#define QP_CMD_RANGE_MODE 40038  /* toolbar check button: selection-range mode */
#define QP_CMD_REDISPLAY 40041   /* R */
#define QP_CMD_USE_CURRENT 40043 /* C: the row centred on the current frame */
#define QP_CMD_MARK_IN 40044     /* S: selection start := current frame */
#define QP_CMD_MARK_OUT 40045    /* E: selection end := current frame */
#define QP_CMD_TOGGLE_MARK 40048 /* M */

/* ---- Jumps: the current frame moves --------------------------------------
 * The searches run from QP_CMD_PREV_KEY_OR_MARK to QP_CMD_PREV_FILE; the
 * commands from QP_CMD_RANGE_MODE to QP_CMD_TOGGLE_MARK and the searches act
 * on the shown video only. */

#define QP_CMD_SEL_START 40039         /* Q: to the selection start */
#define QP_CMD_SEL_END 40040           /* W: to the selection end */
#define QP_CMD_PREV_KEY_OR_MARK 40046  /* toolbar */
#define QP_CMD_NEXT_KEY_OR_MARK 40047  /* toolbar */
#define QP_CMD_PREV_BOUNDARY 40050     /* toolbar: previous profile or input-file boundary */
#define QP_CMD_NEXT_BOUNDARY 40051     /* toolbar: next profile or input-file boundary */
#define QP_CMD_NEXT_KEY 40052          /* K */
#define QP_CMD_PREV_KEY 40053          /* J */
#define QP_CMD_NEXT_MARK 40054         /* N */
#define QP_CMD_PREV_MARK 40055         /* B */
#define QP_CMD_NEXT_STEP 40060         /* P: "Next Frame+" */
#define QP_CMD_PREV_STEP 40061         /* O: "Previous Frame-" */
#define QP_CMD_NEXT_PROFILE 40067      /* F */
#define QP_CMD_PREV_PROFILE 40068      /* D */
#define QP_CMD_NEXT_FILE 40069         /* I: "File Start", the first frame of the next input file */
#define QP_CMD_PREV_FILE 40070         /* U: "File End", the last frame of the previous one */

/* ---- Art ----------------------------------------------------------------- */

#define QP_BMP_TOOLBAR 110       /* ten 16 x 16 button images side by side */
#define QP_CUR_RANGE 104         /* selection-range mode */
#define QP_CUR_START 105         /* a double-click set the selection start */
#define QP_CUR_END 112           /* a double-click set the selection end */
#define QP_CUR_SCROLL_RIGHT 119  /* Mouse-Scroll, pointer right of the marker */
#define QP_CUR_SCROLL_LEFT 120   /* Mouse-Scroll, pointer left of the marker */
#define QP_CUR_SCROLL_HUB 121    /* Mouse-Scroll, pointer over the marker */

/* ---- Dialog controls ------------------------------------------------------
 * Each setting dialog numbers its edits from QP_IDC_EDIT_FIRST in the order
 * of the fields they hold; their up-down controls, made when the dialog
 * opens, from QP_IDC_UPDOWN_FIRST in the same order. */

#define QP_IDC_EDIT_FIRST 1015
#define QP_IDC_UPDOWN_FIRST 151

/* IDD_FRAMEIV: custom_intervals 0..7, for numeric pad 2..9 */
#define QP_IDC_PAD2 1015
#define QP_IDC_PAD3 1016
#define QP_IDC_PAD4 1017
#define QP_IDC_PAD5 1018
#define QP_IDC_PAD6 1019
#define QP_IDC_PAD7 1020
#define QP_IDC_PAD8 1021
#define QP_IDC_PAD9 1022
/* IDD_FRAMEPIECES: pic_presets 0..9, for the digit keys 1..9, then 0 */
#define QP_IDC_KEY1 1015
#define QP_IDC_KEY2 1016
#define QP_IDC_KEY3 1017
#define QP_IDC_KEY4 1018
#define QP_IDC_KEY5 1019
#define QP_IDC_KEY6 1020
#define QP_IDC_KEY7 1021
#define QP_IDC_KEY8 1022
#define QP_IDC_KEY9 1023
#define QP_IDC_KEY0 1024
/* IDD_FIXDIALOG: fixed_pic_w, fixed_pic_h */
#define QP_IDC_FIX_W 1015
#define QP_IDC_FIX_H 1016
