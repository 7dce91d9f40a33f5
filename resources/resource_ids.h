#pragma once

// Shared by the resource script and the code, so plain macros.
#define VELMO_ICON_APP 101
#define VELMO_BITMAP_LOGO 5376
#define VELMO_BITMAP_MAIN_FRAME 5377
#define VELMO_BITMAP_MESSAGE_FRAME 5378
#define VELMO_BITMAP_CLOSE_BUTTON 5459
#define VELMO_BITMAP_TEXT_BUTTON 5460
#define VELMO_BITMAP_WAIT_RING 5461
#define VELMO_BITMAP_CLOCK_BUTTON 5462
#define VELMO_BITMAP_CHECK_BOX 5463

// The bitmap of skin `id` drawn for scale k: 0 is 100 %, then 125, 150, 175,
// 200, 250 and 300 %.
#define VELMO_SKIN_AT_SCALE(id, k) ((id) + 1000 * (k))
