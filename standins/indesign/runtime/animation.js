// Animation settings of page items: the key-frame lists InDesign takes as
// [[keyFrame, value], ...] (a whole key-frame number and a number), and the
// duration in seconds, never below 0.
function keyFrameList(v, key) {
    var ok = Array.isArray(v) && v.every(function (e) {
        return Array.isArray(e) && e.length === 2 && typeof e[0] === 'number' && typeof e[1] === 'number'
            && isFinite(e[0]) && isFinite(e[1]) && Math.floor(e[0]) === e[0];
    });
    if (!ok)
        throw fail("Invalid value for set property '" + key + "'. Expected Array of Ordered array containing "
                   + 'keyFrame:Long Integer, value:Real, but received ' + JSON.stringify(v) + '.', ERR.value);
    return v;
}
['rotationArray', 'scaleXArray', 'scaleYArray', 'opacityArray'].forEach(function (key) {
    beh('AnimationSetting', 'set', key, function (n, v) { n.props[key] = keyFrameList(v, key); });
});
beh('AnimationSetting', 'set', 'duration', function (n, v) {
    if (typeof v !== 'number' || !isFinite(v) || v < 0)
        throw fail("Invalid value for set property 'duration'. Expected number (0 or more), but received " + v + '.',
                   ERR.value);
    n.props.duration = v;
});
