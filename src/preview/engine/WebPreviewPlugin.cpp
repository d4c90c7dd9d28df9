// The plugin the preview pane loads the first time it is shown.
#include "WebPreview.h"

#include <QObject>

// Qt WebEngine sets up the OpenGL context its views share when the program starts, if it is
// linked to the program. Loaded later, it is set up here, before its first page: the program
// does not pay at start for a context only the preview needs.
namespace QtWebEngineCore {
Q_DECL_IMPORT void initialize();
}

class WebPreviewPlugin : public QObject, public PreviewEngineFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PreviewEngineFactory_iid)
    Q_INTERFACES(PreviewEngineFactory)
public:
    PreviewEngine* create(PreviewEngineClient* client, QWidget* parent) override {
        QtWebEngineCore::initialize(); // once; later calls return at once
        return new WebPreview(client, parent);
    }
};

#include "WebPreviewPlugin.moc"
