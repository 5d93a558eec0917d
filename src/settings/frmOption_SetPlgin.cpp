// The ticket plug-in box of the preview page.

#include "settings/frmOption.h"

int32_t frmOption::SetPlgin(const QString&) {
    // No plug-in is loaded yet: every path names none.
    return 0;
}
