# The engine's layers and what each may include. Used twice: at configure time to check that
# the targets' link dependencies form no cycle, and at build time (cmake -P CheckIncludes.cmake)
# to check every #include of every source and header against its layer's allow-list.
#
# TF_LAYERS: the layers, bottom to top. For each layer L:
#   TF_LAYER_<L>_DIRS     its source directories (relative to the source root); headers under
#                         src/engine/include/engine/<module>/ belong to the layer of <module>
#   TF_LAYER_<L>_ALLOW    the include prefixes it may use (public headers of the layers below
#                         and its own; "stb_" for the libraries only backends use); other
#                         quoted includes must resolve in the layer's own directories
#                         (private headers)
#   TF_LAYER_<L>_DENY     headers it may not include although a prefix allows them
set(TF_LAYERS platform core physics ui audio anim content world gl openal glfw web game app)

set(TF_LAYER_platform_DIRS src/engine/platform src/engine/include/engine/platform)
set(TF_LAYER_platform_ALLOW engine/platform/)

set(TF_LAYER_core_DIRS src/engine/core src/engine/include/engine/core)
set(TF_LAYER_core_ALLOW engine/core/ engine/platform/)

set(TF_LAYER_physics_DIRS src/engine/physics src/engine/include/engine/physics)
set(TF_LAYER_physics_ALLOW engine/core/ engine/platform/ engine/physics/ physics/)

set(TF_LAYER_ui_DIRS src/engine/ui src/engine/include/engine/ui)
set(TF_LAYER_ui_ALLOW engine/core/ engine/platform/ engine/ui/)

set(TF_LAYER_audio_DIRS src/engine/audio src/engine/include/engine/audio)
set(TF_LAYER_audio_ALLOW engine/core/ engine/platform/ engine/audio/)

set(TF_LAYER_anim_DIRS src/engine/anim src/engine/include/engine/anim)
set(TF_LAYER_anim_ALLOW engine/core/ engine/platform/ engine/ui/ engine/anim/)

set(TF_SYSTEMS_ALLOW engine/core/ engine/platform/ engine/physics/ engine/ui/ engine/audio/
    engine/anim/)

set(TF_LAYER_content_DIRS src/engine/content src/engine/include/engine/content)
set(TF_LAYER_content_ALLOW ${TF_SYSTEMS_ALLOW} engine/content/)
# Pure data: definitions and codecs never reach a running world.
set(TF_LAYER_content_DENY engine/core/World.h)

set(TF_LAYER_world_DIRS src/engine/world src/engine/include/engine/world
    src/engine/include/engine/Engine.h)
set(TF_LAYER_world_ALLOW ${TF_SYSTEMS_ALLOW} engine/content/ engine/Engine.h engine/world/)

# Backends: each includes the engine's public headers and its own; the window (glfw) attaches
# the renderer and the audio device, so it may include theirs.
set(TF_ENGINE_ALLOW ${TF_SYSTEMS_ALLOW} engine/content/ engine/Engine.h engine/world/)
set(TF_LAYER_gl_DIRS src/engine/backends/gl)
set(TF_LAYER_gl_ALLOW ${TF_ENGINE_ALLOW} engine/render/Renderer.h engine/render/FrameLoop.h
    engine/render/FrameStats.h stb_)
set(TF_LAYER_openal_DIRS src/engine/backends/openal)
set(TF_LAYER_openal_ALLOW ${TF_ENGINE_ALLOW} engine/render/OpenAlAudio.h stb_)
set(TF_LAYER_glfw_DIRS src/engine/backends/glfw)
set(TF_LAYER_glfw_ALLOW ${TF_ENGINE_ALLOW} engine/render/)
# The browser page (built only by emscripten) attaches the renderer and the audio device too.
set(TF_LAYER_web_DIRS src/engine/backends/web)
set(TF_LAYER_web_ALLOW ${TF_ENGINE_ALLOW} engine/render/FrameLoop.h engine/render/FrameStats.h
    engine/render/Renderer.h engine/render/OpenAlAudio.h engine/web/ stb_)

set(TF_LAYER_game_DIRS src/game)
set(TF_LAYER_game_ALLOW ${TF_ENGINE_ALLOW} game/)

set(TF_LAYER_app_DIRS src/app)
set(TF_LAYER_app_ALLOW ${TF_ENGINE_ALLOW} engine/render/ engine/web/ game/ app/)

# The directories where public engine headers live: an "engine/..." include must name a file
# in one of them (never a private header reached through a wider include path).
set(TF_PUBLIC_INCLUDE_DIRS src/engine/include src/engine/backends/gl/include
    src/engine/backends/openal/include src/engine/backends/glfw/include
    src/engine/backends/web/include)

# Fails (FATAL_ERROR) when the link dependencies among `targets` form a cycle. Each target's
# dependencies are read from TF_DEPS_<target> (names of other targets in the list; anything
# else is ignored), so the check runs on the real targets and on planted graphs alike.
function(tf_check_no_cycles targets)
  foreach(t ${targets})
    set(state_${t} 0)  # 0 unvisited, 1 on the path, 2 done
  endforeach()
  foreach(start ${targets})
    if(NOT state_${start} EQUAL 0)
      continue()
    endif()
    # Iterative depth-first walk: a stack of "target" entries and "-target" exit markers.
    set(stack ${start})
    set(path "")
    while(stack)
      list(POP_BACK stack t)
      if(t MATCHES "^-(.*)")
        set(state_${CMAKE_MATCH_1} 2)
        list(POP_BACK path)
        continue()
      endif()
      if(state_${t} EQUAL 1)
        string(REPLACE ";" " -> " p "${path}")
        message(FATAL_ERROR "link dependency cycle between targets: ${p} -> ${t}")
      endif()
      if(state_${t} EQUAL 2)
        continue()
      endif()
      set(state_${t} 1)
      list(APPEND path ${t})
      list(APPEND stack "-${t}")
      foreach(d ${TF_DEPS_${t}})
        if(DEFINED state_${d})
          if(state_${d} EQUAL 1)
            string(REPLACE ";" " -> " p "${path}")
            message(FATAL_ERROR "link dependency cycle between targets: ${p} -> ${d}")
          endif()
          if(state_${d} EQUAL 0)
            list(APPEND stack ${d})
          endif()
        endif()
      endforeach()
    endwhile()
  endforeach()
endfunction()
