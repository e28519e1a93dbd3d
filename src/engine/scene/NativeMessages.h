#pragma once

#include <cstddef>
#include <string>

namespace eng {

class Scene;

// Messages from the platform's native side (a phone's activity), addressed as the native
// side addresses them: by the scene object's name and a method name, with one text. They
// are queued from anywhere on the main thread and delivered at the start of the next
// frame, before its hooks run, to every component on that object whose registered type
// has a text handler of that name.
namespace NativeMessages {

void Send(std::string objectName, std::string method, std::string text);
// Delivers what was queued before the call, in order. A message whose object or method
// is not found is dropped with an error line naming both.
void Deliver(Scene& scene);
size_t Pending();
void Clear();

// The object that messages without an object name go to (the automation's `native`
// command): the game names its bridge object here.
void SetDefaultTarget(std::string objectName);
const std::string& DefaultTarget();

}  // namespace NativeMessages
}  // namespace eng
