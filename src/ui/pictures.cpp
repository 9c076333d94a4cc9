#include "ui/pictures.h"

#include <QtGlobal>

// The resource file lives in a static library: registering it here also
// pulls it into every binary that uses the windows.
static void registerPictures()
{
    Q_INIT_RESOURCE(qev_pictures);
}

namespace qev::ui {

void loadPictures()
{
    static const bool done = (registerPictures(), true);
    (void)done;
}

} // namespace qev::ui
