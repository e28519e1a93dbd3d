/*
 * Registers RectMask as a component type without template fields.
 */
#include "engine/ui/RectMask.h"

#include "engine/scene/Registry.h"

namespace eng {

namespace {
const Registrar<RectMask> registrar;
}  // namespace

}  // namespace eng
