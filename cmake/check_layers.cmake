# Fails when a source file includes a header of a layer it may not use: its
# own layer's and those under it, as CMakeLists.txt states them, are all it
# may include. Run as
#   cmake -DKAV_SOURCE_DIR=src -DKAV_LAYER_TABLE=layers.cmake [-DKAV_STAMP=file] -P check_layers.cmake
# The table sets KAV_LAYER_NAMES and, for each layer, KAV_LAYER_<name>_DIRS
# (folders under KAV_SOURCE_DIR, "." for its top) and KAV_LAYER_<name>_ALLOWED.
# Only includes in quotes that name a file under KAV_SOURCE_DIR count.
cmake_minimum_required(VERSION 3.20)
include(${KAV_LAYER_TABLE})

foreach(layer ${KAV_LAYER_NAMES})
  foreach(dir ${KAV_LAYER_${layer}_DIRS})
    set(owner_${dir} ${layer})
  endforeach()
endforeach()

set(faults "")
foreach(layer ${KAV_LAYER_NAMES})
  foreach(dir ${KAV_LAYER_${layer}_DIRS})
    file(GLOB files ${KAV_SOURCE_DIR}/${dir}/*.h ${KAV_SOURCE_DIR}/${dir}/*.cpp)
    foreach(file ${files})
      file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
      foreach(line ${lines})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
        if(NOT EXISTS ${KAV_SOURCE_DIR}/${header})
          continue()  # generated, or not the game's
        endif()
        get_filename_component(at "${header}" DIRECTORY)
        if(at STREQUAL "")
          set(at ".")
        endif()
        file(RELATIVE_PATH shown ${KAV_SOURCE_DIR} ${file})
        if(NOT DEFINED owner_${at})
          string(APPEND faults "  ${shown} includes ${header}, which is in no layer\n")
        elseif(NOT owner_${at} IN_LIST KAV_LAYER_${layer}_ALLOWED)
          string(APPEND faults
            "  ${shown} (layer ${layer}) includes ${header} (layer ${owner_${at}})\n")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "includes against the layers (CMakeLists.txt, kav_layer):\n${faults}")
endif()
if(KAV_STAMP)
  file(TOUCH ${KAV_STAMP})
endif()
