/*
 * Turns an errno value into an Error with a readable message and a kind.
 */
#include "engine/file_error.h"

#include <cctype>
#include <cerrno>
#include <cstring>

namespace orvane::engine {

std::string errnoText(int errnum) {
  std::string text = std::strerror(errnum);
  // The cast matters because tolower is undefined for negative char values.
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

// For "open", "/x" and ENOENT the message is "open /x: no such file or directory" and the kind is
// NotExist.
Error fileError(std::string_view op, const std::string& path, int errnum) {
  ErrorKind kind = ErrorKind::General;
  if (errnum == ENOENT) kind = ErrorKind::NotExist;
  if (errnum == EACCES || errnum == EPERM) kind = ErrorKind::PermissionDenied;
  std::string message(op);
  message += ' ';
  message += path;
  message += ": ";
  message += errnoText(errnum);
  return Error{std::move(message), kind};
}

}  // namespace orvane::engine
