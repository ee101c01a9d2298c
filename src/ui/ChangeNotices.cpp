/*
 * Holds the program's one ChangeNotices, built on the first call and shared by every window.
 */
#include "ui/ChangeNotices.h"

ChangeNotices& changeNotices()
{
    static ChangeNotices notices;
    return notices;
}
