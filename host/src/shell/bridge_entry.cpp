// The entry points of page messages and file drops. Every message is refused, and a drop does
// nothing, until the bridge handles them.
#include "shell/page_messages.h"

namespace quillory::shell {

void handlePageMessage(Application&, PageMessage message) { message.reject("not implemented"); }

void handleFileDrop(Application&, const WindowHandle&, std::vector<std::string>) {}

}  // namespace quillory::shell
