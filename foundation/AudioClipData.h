#pragma once
// One sound request.
class AudioClipData {};
