import QtQuick

// A picture cut to the circle of the item's size, centred and cropped to a square. Painted, not masked
// by a shader, so it draws on every scene-graph renderer (the software one has no shaders): a filled
// circle, then the picture only where the circle is, which keeps the circle's smooth edge.
Canvas {
    id: round

    // The picture's source (CommunityFormat.imageSource, a data URL or a local file); "" for none.
    property string source
    // Image.Null, Image.Loading, Image.Ready or Image.Error, as an Image reports them.
    readonly property int status: loadedSource === "" ? (source === "" ? Image.Null : Image.Loading)
                                  : loadedSource !== source ? Image.Loading
                                  : failed ? Image.Error : Image.Ready

    property string loadedSource
    property bool failed: false

    // Decodes the picture once for its pixel size, keeping the old one out of the canvas's cache.
    function load() {
        if (loadedSource !== "" && loadedSource !== source)
            unloadImage(loadedSource)
        loadedSource = ""
        failed = false
        if (source === "") {
            requestPaint()
            return
        }
        if (!isImageLoaded(source) && !isImageError(source))
            loadImage(source)
        // A picture another item of the window has shown comes from the image cache at once, and no
        // imageLoaded follows for it.
        if (isImageLoaded(source) || isImageError(source))
            finish()
    }
    function finish() {
        failed = isImageError(source)
        loadedSource = source
        requestPaint()
    }
    onSourceChanged: if (available) load()
    onAvailableChanged: if (available) load()
    onImageLoaded: if (source !== "" && (isImageLoaded(source) || isImageError(source))) finish()

    onPaint: {
        const context = getContext("2d")
        context.reset()
        if (status !== Image.Ready || width <= 0 || height <= 0)
            return
        const picture = context.createImageData(source)
        const side = Math.min(picture.width, picture.height)
        if (side <= 0)
            return
        context.beginPath()
        context.arc(width / 2, height / 2, Math.min(width, height) / 2, 0, 2 * Math.PI)
        context.fillStyle = "black"
        context.fill()
        context.globalCompositeOperation = "source-in"
        context.drawImage(source, (picture.width - side) / 2, (picture.height - side) / 2, side, side,
                          0, 0, width, height)
    }
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
}
