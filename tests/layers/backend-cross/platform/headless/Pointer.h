// The other backend's header.
#pragma once
