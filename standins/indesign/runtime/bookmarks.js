// Bookmarks and the text destinations they point to. A text destination
// marks a place in its story's text and moves with the text before it, as
// in InDesign (deleting the text around it deletes it); a bookmark points
// to a destination, a page or an external page, and its name is unique
// among the document's bookmarks (links.js).

var addTextDestination = BEHAVIOURS.HyperlinkTextDestinations.call.add;
beh('HyperlinkTextDestinations', 'call', 'add', function (c, args) {
    var t = nodeOf(args[0]);
    if (!t || !t.isText)
        throw fail("Invalid value for parameter 'destination' of method 'add'. Expected Text, but received " +
                   shown(args[0]) + '.', ERR.parameter);
    var made = addTextDestination(c, args);
    var n = nodeOf(made);
    // Kept as a place in the story, not as fixed offsets.
    delete n.props.destinationText;
    n.at = t.start;
    n.span = t.end - t.start;
    n.anchorStory = t.story;
    addAnchor(t.story, n);
    return made;
});
beh('HyperlinkTextDestination', 'get', 'destinationText', function (n) {
    if (!n.anchorStory)
        throw fail('Object is invalid.', ERR.invalid);
    var s = n.anchorStory;
    var from = Math.min(n.at, storyLength(s));
    return px(textNode(n.span ? 'Text' : 'InsertionPoint', s, from, Math.min(from + (n.span || 0), storyLength(s))));
});

var BOOKMARK_DESTINATIONS = ['HyperlinkTextDestination', 'HyperlinkPageDestination',
                             'HyperlinkExternalPageDestination', 'Page'];
var addBookmark = BEHAVIOURS.Bookmarks.call.add;
beh('Bookmarks', 'call', 'add', function (c, args) {
    var d = nodeOf(args[0]);
    if (!d || BOOKMARK_DESTINATIONS.indexOf(d.cls) < 0 || d.removed)
        throw fail("Invalid value for parameter 'destination' of method 'add'. Expected HyperlinkTextDestination, " +
                   'HyperlinkPageDestination, HyperlinkExternalPageDestination or Page, but received ' +
                   shown(args[0]) + '.', ERR.parameter);
    return addBookmark(c, args);
});

// A paragraph destination marks the paragraph that holds the text it is
// made on: InDesign moves it to the paragraph's first character, and it
// moves with the text before it, as a text destination does.
beh('ParagraphDestinations', 'call', 'add', function (c, args) {
    var t = nodeOf(args[0]);
    if (!t || !t.isText)
        throw fail("Invalid value for parameter 'destination' of method 'add'. Expected Text, but received " +
                   shown(args[0]) + '.', ERR.parameter);
    var n = nodeOf(c.addTo(args));
    delete n.props.destinationText;
    var text = t.story.text;
    var from = Math.min(t.start, text.length);
    n.at = from > 0 ? text.lastIndexOf('\r', from - 1) + 1 : 0;
    n.span = 0;
    n.anchorStory = t.story;
    addAnchor(t.story, n);
    return px(n);
});
beh('ParagraphDestination', 'get', 'destinationText', BEHAVIOURS.HyperlinkTextDestination.get.destinationText);
