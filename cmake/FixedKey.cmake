# The AES-128 key shared with the printer's driver, as 32 hexadecimal digits;
# every configuration that compiles the credential encoding takes it from here.
# The driver's own key, which the contract tests' exact values were made with.
set(ORVANE_DEFAULT_FIXED_KEY "4F7276616E654B763930304A6F624B79")
set(ORVANE_FIXED_KEY "${ORVANE_DEFAULT_FIXED_KEY}" CACHE STRING
    "AES-128 key shared with the kv900 driver (32 hexadecimal digits)")
if(NOT ORVANE_FIXED_KEY MATCHES "^[0-9A-Fa-f]+$")
  message(FATAL_ERROR "ORVANE_FIXED_KEY must be 32 hexadecimal digits; got '${ORVANE_FIXED_KEY}'")
endif()
string(LENGTH "${ORVANE_FIXED_KEY}" _orvane_key_length)
if(NOT _orvane_key_length EQUAL 32)
  message(FATAL_ERROR "ORVANE_FIXED_KEY must be 32 hexadecimal digits; got ${_orvane_key_length}")
endif()
