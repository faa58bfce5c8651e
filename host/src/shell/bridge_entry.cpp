// The entry point of page messages. Every message is refused until the bridge answers them.
#include "shell/page_messages.h"

namespace quillory::shell {

void handlePageMessage(Application&, PageMessage message) { message.reject("not implemented"); }

}  // namespace quillory::shell
