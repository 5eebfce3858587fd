#pragma once
// Connects the start and the login of Dovura to the subsystems they call.
void WireDovuraServices();
