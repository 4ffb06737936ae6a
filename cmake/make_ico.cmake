# cmake -P: renders SVG at the icon sizes and packs the images into ICO
# (see windows_resources.cmake). A multi-image PAM stream is the images one after the other.
get_filename_component(dir ${ICO} DIRECTORY)
set(pams)
foreach(size 16 24 32 48 256)
  set(png ${dir}/icon-${size}.png)
  execute_process(COMMAND ${RSVG} -w ${size} -h ${size} -o ${png} ${SVG} COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${PNGTOPAM} -alphapam ${png} OUTPUT_FILE ${dir}/icon-${size}.pam
                  COMMAND_ERROR_IS_FATAL ANY)
  list(APPEND pams ${dir}/icon-${size}.pam)
endforeach()
execute_process(COMMAND cat ${pams}
                COMMAND ${PAMTOWINICON} -pngthreshold=256
                OUTPUT_FILE ${ICO} COMMAND_ERROR_IS_FATAL ANY)
