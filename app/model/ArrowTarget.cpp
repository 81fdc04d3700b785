#include "model/ArrowTarget.h"

ArrowTarget::ArrowTarget() = default;

ArrowTarget::~ArrowTarget() = default;
