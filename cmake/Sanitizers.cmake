if(VLMR_SANITIZE)
  # GCC leaves float-cast-overflow out of "undefined": a double beyond an int's range
  # converted to int would otherwise pass unseen.
  set(vlmr_sanitizers address,undefined,float-cast-overflow)
  add_compile_options(-fsanitize=${vlmr_sanitizers} -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=${vlmr_sanitizers})
endif()
