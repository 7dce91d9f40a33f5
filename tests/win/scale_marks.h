#pragma once

// The scale-marks test skin (make_scale_marks.py): its 100 % bitmap, the
// other scales under the ids VELMO_SKIN_AT_SCALE gives, as the program's.
#define VELMO_TEST_SCALE_MARKS 7001
