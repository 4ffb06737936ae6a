// Numbered error and warning messages.
#pragma once

#include <cstdint>

// Shows "Error No. XXXXXXXX occurred!" and the message; title text 134 (error) or 133 (warning).
void ERR_Fehlertextanzeige(uint32_t errorNumber, int isError, const char* message);
