/*
 * Registers the classes of the theme unit and of every skin control unit for stored forms, once
 * only: a static flag makes every later call return at once. The theme classes are registered
 * before any control's.
 */
#include "skin/controls/Kivcontrols.h"

#include "skin/controls/Kivbutton.h"
#include "skin/controls/Kivcombobox.h"
#include "skin/controls/Kivedit.h"
#include "skin/controls/Kivgroupbox.h"
#include "skin/controls/Kivimagepanel.h"
#include "skin/controls/Kivprogressbar.h"
#include "skin/controls/Kivradiogroup.h"
#include "skin/controls/Kivscrollbar.h"
#include "skin/controls/Kivstatusbar.h"
#include "skin/controls/Kivtoolbar.h"
#include "skin/controls/Kivtrackbar.h"
#include "skin/theme/Kivmgr.h"

// Each unit's own registration; a unit adds its line here when it exists.
void RegisterSkinControlClasses()
{
    static bool done = false;
    if (done)
        return;
    // The flag is set before the calls, so a nested call made during registration returns at once
    // instead of starting over.
    done = true;
    RegisterThemeClasses();
    RegisterKivbuttonClasses();
    RegisterKiveditClasses();
    RegisterKivcomboboxClasses();
    RegisterKivstatusbarClasses();
    RegisterKivimagepanelClasses();
    RegisterKivgroupboxClasses();
    RegisterKivradiogroupClasses();
    RegisterKivprogressbarClasses();
    RegisterKivtrackbarClasses();
    RegisterKivscrollbarClasses();
    RegisterKivtoolbarClasses();
}
