# The folders of each layer, one list per layer, shared by src/ and tests/.
#
# src/<layer>/<folder> and tests/<layer>/<folder> use the same list: a new
# subsystem folder is one line here. A nested folder is listed by its path
# under the layer (files/packs); its parent's CMakeLists.txt does not add it.
# A listed folder without a CMakeLists.txt (headers only, or no tests yet) is
# skipped, and so is "." (the layer's root, which the layer's own CMakeLists.txt
# builds): it only gives the root its floor.

set(TAVRIN_LAYER_platform
  window
  image
  gl
  gles2
  audio
  system
  input
  time
  net
)

# The framework's folders are floors too, lowest first (tests/framework/FrameworkFloorsTest.cpp).
# Its root (".": the assertions and the allocation entry points) stands under them
# all. A nested folder stands where what it needs puts it: the picture decoders
# (graphics/textures) under the renderer that uploads them, the sprite batcher and
# the GL ES 2.0 renderer over it, and the factory that picks among the renderers
# over those. The renderer stands under the elements: it paints a Painter.
set(TAVRIN_LAYER_framework
  .
  time
  device
  input
  resources
  resources/repositories
  files
  files/persistence
  files/packs
  text
  graphics/textures
  graphics
  graphics/sprites
  graphics/gles2
  graphics/factory
  elements
  audio
  app
  views
  fonts
  ui
  shell
)

# The engine's folders are floors, lowest first: a folder includes only itself
# and the folders before it (tests/engine/EngineFloorsTest.cpp reads the include
# lines and fails on one that reaches up). A new folder goes in after the
# highest folder it includes.
set(TAVRIN_LAYER_engine
  core
  events
  resources
  templates
  render
  actors
  animation
  physics
  sound
  fx
  terrain
  scene
  spawn
  gameplay
  ai
  camera
  tween
  runtime
)

# The game's folders are floors too, lowest first (tests/game/GameFloorsTest.cpp).
# The AI's folders stand together under the level's mechanics; the boss, which
# stands on those mechanics, and the camera that follows the hero, which reads
# him, are folders of their own above them. The files at the root of src/game
# (the class registration of every folder) stand above them all.
set(TAVRIN_LAYER_game
  events
  rules
  ai
  ai/core
  ai/projectiles
  ai/rewards
  ai/enemies
  level
  bosses
  camera
  hero
  herocamera
)

# The front end's role folders are floors, lowest first (tests/frontend/FrontendFloorsTest.cpp).
set(TAVRIN_LAYER_frontend
  host
  music
  catalogue
  menus
  hud
  level
  states
  shell
)

# Adds every folder of `layer` found under the current source folder. Stops the
# configure on a folder with a CMakeLists.txt that the list leaves out, so no
# sources or tests are silently left unbuilt.
function(tavrin_add_layer_folders layer)
  if(NOT DEFINED TAVRIN_LAYER_${layer})
    message(FATAL_ERROR "no folder list for layer '${layer}'")
  endif()
  set(listed ${TAVRIN_LAYER_${layer}})
  foreach(dir ${listed})
    if(NOT dir STREQUAL "." AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
  file(GLOB_RECURSE found RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(file ${found})
    get_filename_component(dir ${file} DIRECTORY)
    if(NOT dir IN_LIST listed)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${dir} is not in the folder list of layer "
                          "'${layer}' (cmake/TavrinLayers.cmake)")
    endif()
  endforeach()
endfunction()
