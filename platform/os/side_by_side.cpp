/*
 * Two passes over the processes: the first starts them all without waiting, the second waits for
 * each in list order, so results match their argument lists whichever run ends first.
 */
#include "platform/os/side_by_side.h"

#include <QProcess>
#include <QStringList>
#include <memory>

#include "platform/os/version_info.h"

std::vector<SideBySideRun> RunOwnProgramSideBySide(
    const std::vector<std::vector<std::string>>& argumentLists) {
  const QString program = QString::fromStdString(RunningExecutablePath());
  std::vector<std::unique_ptr<QProcess>> processes;
  for (const std::vector<std::string>& arguments : argumentLists) {
    QStringList list;
    for (const std::string& a : arguments) list << QString::fromStdString(a);
    auto process = std::make_unique<QProcess>();
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(program, list);
    processes.push_back(std::move(process));
  }
  std::vector<SideBySideRun> runs;
  for (auto& process : processes) {
    SideBySideRun run;
    // A child that failed to start makes the wait return false, and a crashed one fails the exit
    // test; both keep status -1.
    if (process->waitForFinished(-1) && process->exitStatus() == QProcess::NormalExit)
      run.status = process->exitCode();
    run.output = process->readAllStandardOutput().toStdString();
    runs.push_back(run);
  }
  return runs;
}
