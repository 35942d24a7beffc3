#include <unistd.h>

#include <cstring>

int main() {
  const char* reply =
      "{\"error\":\"usage: orvane-engine scan|push|pull [--config file] [--confirm repo-name] "
      "[repo-path branch]\"}\n";
  ssize_t ignored = write(STDOUT_FILENO, reply, std::strlen(reply));
  (void)ignored;
  return 1;
}
