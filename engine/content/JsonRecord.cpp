/*
 * Turns a plain record into JSON text and back by running its reflect function against a writing
 * or a reading visitor.
 */
#include "engine/content/JsonRecord.h"

#include "engine/content/JsonReadVisitor.h"
#include "engine/content/JsonWriteVisitor.h"

namespace eng {

std::string JsonRecord::Write(ReflectFn reflect, void* instance, int indent) {
    content::Json out = content::Json::object();
    content::WriteContext context;
    content::JsonWriteVisitor w(out, context);
    reflect(instance, w);
    // Bytes that are not valid UTF-8 become the replacement character; the library's default
    // handler would throw here.
    return out.dump(indent, ' ', false, content::Json::error_handler_t::replace);
}

bool JsonRecord::Read(std::string_view text, ReflectFn reflect, void* instance, ContentReport* report,
                      const std::string& file) {
    ContentReport local;
    ContentReport& r = report ? *report : local;
    // A caller's report may already hold entries, so success means none were added: 2 before and 2
    // after returns true.
    size_t before = r.Count();
    auto doc = content::ParseJson(text, file, r);
    if (doc) {
        content::ReadContext context;
        context.report = &r;
        context.file = file;
        content::JsonReadVisitor v(*doc, context, "");
        if (doc->is_object()) {
            reflect(instance, v);
            v.Finish();
        }
    }
    if (!report) local.LogErrors();
    return r.Count() == before;
}

}  // namespace eng
