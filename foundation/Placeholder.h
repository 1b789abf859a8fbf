#pragma once
// For classes whose full behaviour lands later: one log line per operation.
namespace placeholder {
void NotBuilt(const char* operation);
}
