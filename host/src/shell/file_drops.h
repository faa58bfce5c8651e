#pragma once

#include <functional>
#include <string>
#include <vector>

typedef struct _GtkWidget GtkWidget;

namespace quillory::shell {

// Takes drops of files on `view` away from the web view (which would otherwise open the first
// file in place of the page) and hands their paths to `onDrop`. Other drops stay the web view's,
// except a uri list dropped before its data has come, which is refused unless it holds files.
void takeFileDrops(GtkWidget* view, std::function<void(std::vector<std::string> paths)> onDrop);

}  // namespace quillory::shell
