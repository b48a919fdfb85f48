/*
 * Runs one TextFile::load on a std::async thread and gives its result to the first take of the
 * same path. The size and modification time noted at start reject a result whose file changed
 * meanwhile.
 */
#include "ReadAhead.h"

#include <QFileInfo>

namespace tavro {

ReadAhead::~ReadAhead()
{
    discard();
}

void ReadAhead::start(const QString &path)
{
    discard();
    const QFileInfo info(path);
    m_path = path;
    m_size = info.size();
    m_modified = info.lastModified();
    m_result = std::async(std::launch::async, [path] {
        Result r;
        r.loaded = TextFile::load(path, &r.error);
        return r;
    });
}

void ReadAhead::discard()
{
    // get blocks until the worker ends and leaves the future invalid, so a later take returns
    // nullopt.
    if (m_result.valid())
        m_result.get();
}

std::optional<ReadAhead::Result> ReadAhead::take(const QString &path)
{
    if (!m_result.valid() || path != m_path)
        return std::nullopt;
    Result r = m_result.get();
    const QFileInfo info(path);
    if (info.size() != m_size || info.lastModified() != m_modified)
        return std::nullopt; // written to while being read, or since: what is on disk now counts
    return r;
}

} // namespace tavro
