#pragma once
// A background job as a task of the interface: its outcome comes back through `update` as the
// one message that `to_message` makes of it.
#include <utility>

#include "app.hpp"
#include "background/background.hpp"

namespace zelvan::titles {

template <class T, class F>
Task as_task(Job<T> job, F to_message) {
  Task task;
  task.ops.push_back([job = std::move(job), to_message = std::move(to_message)](
                         ui::detail::Services&, const ui::detail::Sink& sink) mutable {
    std::move(job).on_done([sink, to_message](Result<T> outcome) {
      sink(ui::detail::erase<Message>(Message(to_message(std::move(outcome)))));
    });
  });
  return task;
}

}  // namespace zelvan::titles
