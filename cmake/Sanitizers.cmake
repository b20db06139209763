# MARELO_SANITIZER=address builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# MARELO_SANITIZER=thread with ThreadSanitizer. Applies to every target of the build.
if(MARELO_SANITIZER STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(MARELO_SANITIZER STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT MARELO_SANITIZER STREQUAL "")
    message(FATAL_ERROR "MARELO_SANITIZER must be empty, 'address' or 'thread'")
endif()
