# Copies the shipped files (languages, sample pictures, fill picture) beside the programs.
file(GLOB_RECURSE MIREVO_ASSET_FILES CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/assets/languages/*
     ${CMAKE_SOURCE_DIR}/assets/wallpaper/*
     ${CMAKE_SOURCE_DIR}/assets/images/*)
set(MIREVO_ASSET_OUTPUTS)
foreach(asset ${MIREVO_ASSET_FILES})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/assets ${asset})
  set(out ${MIREVO_BIN_DIR}/${rel})
  add_custom_command(OUTPUT ${out}
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different ${asset} ${out}
                     DEPENDS ${asset} VERBATIM)
  list(APPEND MIREVO_ASSET_OUTPUTS ${out})
endforeach()
add_custom_target(mirevo_assets ALL DEPENDS ${MIREVO_ASSET_OUTPUTS})
