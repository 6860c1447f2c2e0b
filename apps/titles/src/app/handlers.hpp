#pragma once
// Every area's message handlers, for the dispatcher; update.cpp checks that each message has one.
#include "app.hpp"
#include "data/update.hpp"
#include "editor/update.hpp"
#include "export/update.hpp"
#include "files/update.hpp"
#include "general/update.hpp"
#include "keys/update.hpp"
#include "layers/update.hpp"
#include "library/update.hpp"
#include "playout/update.hpp"
#include "properties/update.hpp"
#include "window/update.hpp"
