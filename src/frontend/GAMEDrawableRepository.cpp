/*
 * Answers null for every index, leaving the arguments unread.
 */
#include "frontend/GAMEDrawableRepository.h"

Vesk::Resource* GAMEDrawableRepository::createResource(int index, const Vesk::ResourceArgs& args) { return nullptr; }
