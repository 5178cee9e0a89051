# The C++ runtime's DLLs, which the game and Qt were built with and the
# Windows folder carries; and, where the build machine is not Windows, Wine
# to run the tests with (tests/windows/wine-run.sh), with Qt's DLLs and these
# on its path.
set(TORVIX_RUNTIME_DLLS)
foreach(dll IN ITEMS libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${dll} is")
    endif()
    file(REAL_PATH ${path} path)
    list(APPEND TORVIX_RUNTIME_DLLS ${path})
endforeach()

if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(dirs ${QT6_INSTALL_PREFIX}/bin)
    foreach(dll IN LISTS TORVIX_RUNTIME_DLLS)
        get_filename_component(dir ${dll} DIRECTORY)
        list(APPEND dirs ${dir})
    endforeach()
    list(REMOVE_DUPLICATES dirs)
    list(JOIN dirs ":" dirs)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tests/windows/wine-run.sh ${dirs})
endif()
