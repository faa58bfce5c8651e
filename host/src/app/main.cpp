#include "app/host_main.h"

// Arguments are ignored.
int main() { return quillory::app::hostMain(); }
