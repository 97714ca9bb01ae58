// selfdoc-bind: writes a copy of the reader that carries a document of the author's own.
//   selfdoc-bind [OPTIONS] DOCUMENT OUTPUT | --show FILE | --extract FILE | --help
#include <string>
#include <vector>

#include "tools/bind_tool.h"

using namespace selfdoc;

int main(int argc, char** argv) {
    return RunSelfdocBind(std::vector<std::string>(argv + 1, argv + argc));
}
