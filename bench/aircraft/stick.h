// The stick as the live bench flies it: the arrow keys a pilot holds.
#pragma once

namespace bench {

// What the pilot holds on the keyboard: the arrow keys, as a stick. Up pushes the nose down.
enum class StickKey { Up, Down, Left, Right };

} // namespace bench
