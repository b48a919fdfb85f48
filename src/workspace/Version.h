#pragma once

#include <QString>

namespace tavro {
/// The version label: shown by the splash and --version, and the disclaimer acceptance it asks for.
inline const QString kVersionText = QStringLiteral("version 2.53");
}
